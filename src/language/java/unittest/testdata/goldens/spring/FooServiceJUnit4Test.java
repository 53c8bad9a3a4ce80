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
@SpringBootTest(classes = { FooRepository.class, FooService.class })
public class FooServiceJUnit4Test {
	@Autowired
	private FooService fooService;

	@MockBean
	private FooRepository fooRepository;

	@Test
	public void size1() {
		int n = 2;
		int expected = 2;
		int actual = fooService.size(n);

		assertEquals(expected, actual);
	}
}
