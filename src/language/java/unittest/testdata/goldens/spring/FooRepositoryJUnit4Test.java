package com.shop.data;

import org.junit.*;
import static org.junit.Assert.*;
import org.junit.runner.RunWith;
import org.springframework.beans.factory.annotation.Autowired;
import org.springframework.boot.test.autoconfigure.orm.jpa.DataJpaTest;
import org.springframework.boot.test.autoconfigure.orm.jpa.TestEntityManager;
import org.springframework.test.context.junit4.SpringRunner;

@RunWith(SpringRunner.class)
@DataJpaTest
public class FooRepositoryJUnit4Test {
	@Autowired
	private FooRepository fooRepository;

	@Autowired
	private TestEntityManager testEntityManager;

	@Test
	public void findByName1() {
		String name = null;
		Foo actual = fooRepository.findByName(name);

		assertNull(actual);
	}
}
