package com.shop.service;

import com.shop.data.FooRepository;
import org.junit.*;
import static org.junit.Assert.*;
import org.junit.runner.RunWith;
import org.springframework.beans.factory.annotation.Autowired;
import org.springframework.boot.test.context.SpringBootTest;
import org.springframework.boot.test.mock.mockito.MockBean;
import org.springframework.test.context.junit4.SpringRunner;

@RunWith(SpringRunner.class)
@SpringBootTest
public class OrderServiceJUnit4Test {
	@Autowired
	private OrderService orderService;

	@MockBean
	private FooRepository fooRepository;

	@Test
	public void twice1() {
		int n = 2;
		int expected = 4;
		int actual = orderService.twice(n);

		assertEquals(expected, actual);
	}
}
