package com.example;

import org.apache.commons.lang3.builder.EqualsBuilder;
import org.junit.*;
import static org.junit.Assert.*;

public class CalcJUnit4Test {
	@Test
	public void add1() {
		Calc c = new Calc();
		int a = 1;
		int b = 2;
		int expected = 3;
		int actual = c.add(a, b);

		assertEquals(expected, actual);
	}

	@Test
	public void add3() {
		Calc c = new Calc();
		int a = 2;
		int b = 2;
		int expected = 4;
		int actual = c.add(a, b);

		assertEquals(expected, actual);
	}

	@Test
	public void add3_2() {
		Calc c = new Calc();
		int a = 5;
		int b = 2;
		int expected = 7;
		int actual = c.add(a, b);

		assertEquals(expected, actual);
	}

	@Test
	public void add4() {
		Calc c = new Calc();
		int a = 2147483647;
		int b = 1;
		int actual = c.add(a, b);
	}

	@Test
	public void twice1() {
		int x = 4;
		int expected = 8;
		int actual = Calc.twice(x);

		assertEquals(expected, actual);
	}

	@Test
	public void half1() {
		Calc c = new Calc();
		float x = 3F;
		float expected = 1.5F;
		float actual = c.half(x);

		assertEquals(expected, actual, 0.0000001F);
	}

	@Test
	public void third1() {
		Calc c = new Calc();
		double x = 3D;
		double expected = 1D;
		double actual = c.third(x);

		assertEquals(expected, actual, 0.0000001D);
	}

	@Test
	public void isPositive1() {
		Calc c = new Calc();
		int x = 5;
		boolean actual = c.isPositive(x);

		assertTrue(actual);
	}

	@Test
	public void isPositive2() {
		Calc c = new Calc();
		int x = -5;
		boolean actual = c.isPositive(x);

		assertFalse(actual);
	}

	@Test(expected = IllegalArgumentException.class)
	public void check1() throws IllegalArgumentException {
		Calc c = new Calc();
		int x = -1;
		c.check(x);
	}

	@Test // (expected = NullPointerException.class)
	public void length1() {
		Calc c = new Calc();
		String s = null;
		c.length(s);
	}

	@Test
	public void scale1() {
		Calc c = new Calc();
		int org2 = 3;
		int factor = 4;
		int expected = 12;
		int actual = c.scale(org2, factor);

		assertEquals(expected, actual);
	}

	@Test
	public void origin1() {
		Calc c = new Calc();
		Point expected = new Point();
		Point actual = c.origin();

		assertTrue(EqualsBuilder.reflectionEquals(expected, actual, false, null, true));
	}

	@Test
	public void bump1() {
		Calc c = new Calc();
		c.bump();

		int comExampleCalcCounter = 1;
		assertEquals(comExampleCalcCounter, Calc.counter);
	}

	@Test
	public void toString_2() {
		Calc c = new Calc();
		String expected = "Calc";
		String actual = c.toString();

		assertEquals(expected, actual);
	}
}
